-- Uploads of installers and packages to the public bucket releases, by admins only.
-- Needs the base schema (profiles, audit).

-- Bucket releases: public, no size limit of its own.
insert into storage.buckets (id, name, public, file_size_limit, allowed_mime_types)
values ('releases', 'releases', true, null, null)
on conflict (id) do update
  set public = excluded.public,
      file_size_limit = excluded.file_size_limit,
      allowed_mime_types = excluded.allowed_mime_types;

-- releases: readable by anybody at the public address; written by admins only, never
-- overwritten (no update policy).
create policy releases_read on storage.objects
  for select to anon, authenticated
  using (bucket_id = 'releases');
create policy releases_upload on storage.objects
  for insert to authenticated
  with check (
    bucket_id = 'releases'
    and exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin)
  );
create policy releases_delete on storage.objects
  for delete to authenticated
  using (
    bucket_id = 'releases'
    and exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin)
  );

-- Every object an admin puts into or takes out of releases is recorded.
create function private.audit_release_object() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if tg_op = 'INSERT' and new.bucket_id = 'releases' then
    perform private.audit(private.username_of(auth.uid()), 'upload_release', new.name, null);
  elsif tg_op = 'DELETE' and old.bucket_id = 'releases' then
    perform private.audit(private.username_of(auth.uid()), 'delete_release_file', old.name, null);
  end if;
  return null;
end
$$;
revoke execute on function private.audit_release_object() from public, anon, authenticated;

create trigger releases_audit
  after insert or delete on storage.objects
  for each row execute function private.audit_release_object();

-- Storage buckets and their object rules, the realtime feed of messages, seed rows.

insert into storage.buckets (id, name, public, file_size_limit, allowed_mime_types)
values ('course-pdfs', 'course-pdfs', false, 20971520, array['application/pdf']),
       ('releases', 'releases', true, null, null)
on conflict (id) do update
  set public = excluded.public,
      file_size_limit = excluded.file_size_limit,
      allowed_mime_types = excluded.allowed_mime_types;

-- course-pdfs: objects <uid>/<uuid>.pdf in the owner's own folder; uploads for admins only
-- (cloud PDFs are an admin feature for now).
create policy course_pdfs_read on storage.objects
  for select to authenticated
  using (bucket_id = 'course-pdfs' and (storage.foldername(name))[1] = auth.uid()::text);
create policy course_pdfs_upload on storage.objects
  for insert to authenticated
  with check (
    bucket_id = 'course-pdfs'
    and (storage.foldername(name))[1] = auth.uid()::text
    and array_length(storage.foldername(name), 1) = 1
    and exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin)
  );
create policy course_pdfs_delete on storage.objects
  for delete to authenticated
  using (bucket_id = 'course-pdfs' and (storage.foldername(name))[1] = auth.uid()::text);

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

-- Realtime delivers new messages; it applies each subscriber's row-level security.
do $$
begin
  if not exists (select 1 from pg_publication_tables
                 where pubname = 'supabase_realtime' and schemaname = 'public' and tablename = 'messages') then
    alter publication supabase_realtime add table public.messages;
  end if;
end
$$;

insert into public.app_flags (key, enabled) values ('ois_for_everyone', false)
on conflict (key) do nothing;

-- Password-reset requests stay as they were asked: a new request adds a row of its own
-- and never changes the contact of an earlier one, so nobody who merely knows a username
-- can redirect the temporary password of a request already waiting. Admins see every
-- open request, and each row tells whether the same user's open requests name another
-- contact (the computed field contacts_differ), over all of them, not only the rows a
-- list happens to show. Needs the password-reset migration.

drop index public.password_reset_one_open;

-- Anybody may ask; the answer is the same whether the username exists or not.
create or replace function public.request_password_reset(p_username text, p_contact text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  v_target uuid;
  v_contact text := nullif(left(btrim(coalesce(p_contact, '')), 200), '');
begin
  select p.id into v_target from public.profiles p where p.username = lower(btrim(coalesce(p_username, '')));
  if v_target is null then
    return;
  end if;
  insert into public.password_reset_requests (user_id, contact) values (v_target, v_contact);
end
$$;

-- True when another open request of the same user names a different contact (a missing
-- contact counts as one of its own). Runs with the caller's rights: only admins read the
-- rows, so for anybody else it is always false.
create function public.contacts_differ(r public.password_reset_requests) returns boolean
language sql stable set search_path = '' as $$
  select exists (
    select 1 from public.password_reset_requests o
    where o.user_id = r.user_id and o.status = 'open' and o.id <> r.id
      and o.contact is distinct from r.contact)
$$;

revoke execute on function public.contacts_differ(public.password_reset_requests) from public, anon;
grant execute on function public.contacts_differ(public.password_reset_requests) to authenticated;

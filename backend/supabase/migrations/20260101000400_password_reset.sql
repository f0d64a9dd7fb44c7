-- Password resets: requests from signed-out users, their admin list, and the procedures
-- the edge function admin-reset-password calls with the service key. Needs the base
-- schema and procedures (profiles, audit).

-- password_reset_requests ---------------------------------------------------------------
create table public.password_reset_requests (
  id bigint generated always as identity primary key,
  user_id uuid not null references public.profiles (id) on delete cascade,
  contact text check (char_length(contact) <= 200),
  status text not null default 'open',
  created_at timestamptz not null default now()
);
create unique index password_reset_one_open on public.password_reset_requests (user_id) where status = 'open';
alter table public.password_reset_requests enable row level security;
revoke all on public.password_reset_requests from anon, authenticated;
grant select on public.password_reset_requests to authenticated;
create policy password_reset_admin_read on public.password_reset_requests
  for select to authenticated using (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));

-- requests ------------------------------------------------------------------------------

-- Anybody may ask; the answer is the same whether the username exists or not. A user has
-- at most one open request: a repeat replaces the earlier one and its contact.
create function public.request_password_reset(p_username text, p_contact text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  v_target uuid;
  v_contact text := nullif(left(btrim(coalesce(p_contact, '')), 200), '');
begin
  select p.id into v_target from public.profiles p where p.username = lower(btrim(coalesce(p_username, '')));
  if v_target is null then
    return;
  end if;
  delete from public.password_reset_requests r where r.user_id = v_target and r.status = 'open';
  insert into public.password_reset_requests (user_id, contact) values (v_target, v_contact);
end
$$;

create function public.admin_dismiss_password_reset(rid bigint) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  owner uuid;
begin
  delete from public.password_reset_requests where id = rid returning user_id into owner;
  if owner is null then
    raise exception 'Talep bulunamadı.' using errcode = 'P0002';
  end if;
  perform private.audit(actor, 'dismiss_password_reset', private.username_of(owner), null);
end
$$;

-- Password reset by an admin through the edge function: the check before the password
-- changes, and the record after it (the user's open requests close with their contact).
create function public.service_admin_reset_check(p_actor uuid, p_target uuid) returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  actor text;
  target text := private.username_of(p_target);
begin
  select p.username into actor from public.profiles p where p.id = p_actor and p.is_admin;
  if actor is null then
    return jsonb_build_object('status', 'not_admin');
  end if;
  if target is null then
    return jsonb_build_object('status', 'no_user');
  end if;
  if private.is_founder(p_target) and not private.is_founder(p_actor) then
    return jsonb_build_object('status', 'founder');
  end if;
  return jsonb_build_object('status', 'ok', 'actor', actor, 'target', target);
end
$$;

create function public.service_admin_reset_done(p_actor uuid, p_target uuid) returns void
language plpgsql security definer set search_path = '' as $$
begin
  delete from public.password_reset_requests where user_id = p_target and status = 'open';
  perform private.audit(private.username_of(p_actor), 'reset_password', private.username_of(p_target), null);
end
$$;

revoke execute on function
  public.request_password_reset(text, text), public.admin_dismiss_password_reset(bigint),
  public.service_admin_reset_check(uuid, uuid), public.service_admin_reset_done(uuid, uuid)
from public, anon, authenticated;
grant execute on function public.request_password_reset(text, text) to anon, authenticated;
grant execute on function public.admin_dismiss_password_reset(bigint) to authenticated;
grant execute on function
  public.service_admin_reset_check(uuid, uuid), public.service_admin_reset_done(uuid, uuid)
to service_role;

revoke all on all sequences in schema public from anon;
